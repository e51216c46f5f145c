// Records the arguments it was started with: appends one record to
// $ZAPT_ARGV_LOG per run, each argument as "<length>:<bytes>\n", so names
// with blanks, quotes or line breaks read back exactly. A line "end\n"
// closes the record.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* path = std::getenv("ZAPT_ARGV_LOG");
  if (path == nullptr) return 2;
  std::FILE* log = std::fopen(path, "ab");
  if (log == nullptr) return 2;
  for (int i = 1; i < argc; ++i) {
    std::fprintf(log, "%zu:", std::strlen(argv[i]));
    std::fwrite(argv[i], 1, std::strlen(argv[i]), log);
    std::fputc('\n', log);
  }
  std::fputs("end\n", log);
  return std::fclose(log) == 0 ? 0 : 1;
}
