// Builds a help file from readable help sources: the shell's, or with
// --editor the editor's.
//
//   help_compiler [--editor] OUTPUT SOURCE...
//
// The help file is raw bytes: an index of 6-byte entries (topic t at offset
// 6 * t: 32-bit offset, 16-bit length, both little-endian; zero for a topic
// without help) followed by the topic texts. Inside a text, 14 ends a line,
// 12 ends a page, 26 ends the topic and 1, 2, 3 switch to the title,
// highlight and normal help colours.
//
// Source markup, one topic after another in any number of files:
//   # ...          a comment line (a "#" in the first column)
//   @topic N       starts topic N; what follows on the line is a note.
//                  "N-M" or "N,M,..." gives several topics one shared text.
//   @page          ends the page here
//   = Text         a title line
//   {text}         highlighted text inside a line; "{{" and "}}" are braces
// Every other line is shown as written. A shell page holds at most 19 lines
// (the viewer keeps its last line for the paging hint). A line may be 73 characters
// wide, the first line of a page 57 (the page number stands beside it). The sources
// are UTF-8; the few box and arrow glyphs the pages use are turned into the PC's character set and
// anything else outside ASCII is refused, as are lines that would not fit: the build fails rather
// than shipping a page that the viewer would cut.
//
// The editor's file has the same bytes with other limits: sections 0-190
// (the index always holds all 191 entries, so no section number reads text
// as an index entry), 15 lines of 61 characters a page (its window keeps a
// 16th row for the paging hint) and at most 20 pages a section.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Limits {
  int pageLines;
  int lineWidth;
  int firstLineWidth;
  int minTopic;
  int maxTopic;
  int maxPages;      // 0: no limit
  int indexEntries;  // 0: up to the highest topic
};

constexpr Limits kShellLimits{19, 73, 57, 1, 255, 0, 0};
constexpr Limits kEditorLimits{15, 61, 61, 0, 190, 20, 191};
Limits limits = kShellLimits;
constexpr uint8_t kTitle = 1, kHighlight = 2, kNormal = 3;
constexpr uint8_t kPageEnd = 12, kNewLine = 14, kTopicEnd = 26;

struct Failure {
  std::string where;
  std::string what;
};

struct Line {
  std::string bytes;  // CP437, with colour switches
  int width = 0;      // characters shown
  std::string where;
};

struct Topic {
  std::vector<std::vector<Line>> pages;
  std::string where;
  int sharedWith = -1;  // another topic whose text this one shows
};

// UTF-8 glyphs the pages may use, with their PC codes. The right arrow is
// missing on purpose: its code is the topic end mark.
const std::map<std::string, uint8_t>& Glyphs() {
  static const std::map<std::string, uint8_t> glyphs = {
      {"\u2191", 24},  {"\u2193", 25},  {"\u2190", 27},  {"\u25ba", 16},
      {"\u221a", 251}, {"\u00bb", 175}, {"\u2500", 196}, {"\u2502", 179},
      {"\u2550", 205}, {"\u2022", 7},   {"\u00b7", 250}, {"\u2194", 29},
  };
  return glyphs;
}

Line Translate(const std::string& text, const std::string& where) {
  Line line;
  line.where = where;
  bool highlighted = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '{' || c == '}') {
      if (i + 1 < text.size() && text[i + 1] == text[i]) {
        line.bytes += text[i];
        ++line.width;
        i += 2;
        continue;
      }
      if ((c == '{') == highlighted) throw Failure{where, "unbalanced highlight braces"};
      highlighted = c == '{';
      line.bytes += static_cast<char>(highlighted ? kHighlight : kNormal);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      auto it = Glyphs().find(text.substr(i, n));
      if (it == Glyphs().end())
        throw Failure{where, "character not in the help character set: " + text.substr(i, n)};
      line.bytes += static_cast<char>(it->second);
      ++line.width;
      i += n;
      continue;
    }
    if (c < 32 || c == 127) throw Failure{where, "control character in the text"};
    line.bytes += static_cast<char>(c);
    ++line.width;
    ++i;
  }
  if (highlighted) throw Failure{where, "highlight not closed"};
  return line;
}

void TrimBlankEdges(std::vector<Line>& lines) {
  while (!lines.empty() && lines.back().width == 0) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].width == 0) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(first));
}

// A page that does not fit the box is refused rather than split blindly:
// where a page breaks is the author's choice.
void AddPage(Topic& topic, std::vector<Line> lines) {
  TrimBlankEdges(lines);
  if (lines.empty()) return;
  const size_t most = static_cast<size_t>(limits.pageLines);
  if (lines.size() > most)
    throw Failure{lines[most].where, "page has " + std::to_string(lines.size()) +
                                         " lines, the box holds " + std::to_string(most) +
                                         "; add @page before this line"};
  if (limits.maxPages > 0 && topic.pages.size() == static_cast<size_t>(limits.maxPages))
    throw Failure{lines.front().where,
                  "more than " + std::to_string(limits.maxPages) + " pages in one topic"};
  topic.pages.push_back(std::move(lines));
}

// "N", "N-M" or a comma-separated list of those.
std::vector<int> TopicNumbers(const std::string& spec, const std::string& where) {
  const std::string range =
      std::to_string(limits.minTopic) + ".." + std::to_string(limits.maxTopic);
  std::vector<int> numbers;
  std::istringstream parts(spec);
  std::string part;
  while (std::getline(parts, part, ',')) {
    int first = 0, last = 0;
    char dash = 0;
    std::istringstream in(part);
    if (!(in >> first)) throw Failure{where, "topic number must be " + range};
    last = first;
    if (in >> dash && (dash != '-' || !(in >> last)))
      throw Failure{where, "topic numbers are N, N-M or N,M"};
    if (first < limits.minTopic || last > limits.maxTopic || last < first)
      throw Failure{where, "topic number must be " + range};
    for (int n = first; n <= last; ++n) numbers.push_back(n);
  }
  if (numbers.empty()) throw Failure{where, "topic number must be " + range};
  return numbers;
}

void ReadSource(const std::string& path, std::map<int, Topic>& topics) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path, "cannot be read"};
  std::string text;
  Topic* topic = nullptr;
  std::vector<Line> page;
  auto finishPage = [&] {
    if (topic) AddPage(*topic, std::move(page));
    page.clear();
  };
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string where = path + ":" + std::to_string(lineNo);
    if (!text.empty() && text[0] == '#') continue;
    if (text.rfind("@topic", 0) == 0) {
      finishPage();
      std::istringstream words(text.substr(6));
      std::string spec;
      words >> spec;
      const std::vector<int> numbers = TopicNumbers(spec, where);
      for (int number : numbers)
        if (topics.count(number))
          throw Failure{where, "topic " + std::to_string(number) + " already defined at " +
                                   topics[number].where};
      for (int number : numbers) {
        topics[number].where = where;
        if (number != numbers.front()) topics[number].sharedWith = numbers.front();
      }
      topic = &topics[numbers.front()];
      continue;
    }
    if (!topic) {
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      throw Failure{where, "text before the first @topic"};
    }
    if (text == "@page") {
      finishPage();
      continue;
    }
    if (text[0] == '@') throw Failure{where, "unknown directive"};
    if (text.rfind("= ", 0) == 0) {
      Line line = Translate(text.substr(2), where);
      line.bytes = static_cast<char>(kTitle) + line.bytes + static_cast<char>(kNormal);
      page.push_back(std::move(line));
      continue;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    page.push_back(Translate(text, where));
  }
  finishPage();
}

std::string Compose(const Topic& topic) {
  std::string out;
  for (size_t p = 0; p < topic.pages.size(); ++p) {
    if (p) out += static_cast<char>(kPageEnd);
    const auto& page = topic.pages[p];
    for (size_t l = 0; l < page.size(); ++l) {
      const int limit = l == 0 ? limits.firstLineWidth : limits.lineWidth;
      if (page[l].width > limit)
        throw Failure{page[l].where, "line is " + std::to_string(page[l].width) +
                                         " characters, the page allows " + std::to_string(limit) +
                                         " here"};
      if (l) out += static_cast<char>(kNewLine);
      out += page[l].bytes;
    }
  }
  out += static_cast<char>(kTopicEnd);
  return out;
}

void Put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void Put16(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 2; ++i) out[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--editor") {
    limits = kEditorLimits;
    first = 2;
  }
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: help_compiler [--editor] OUTPUT SOURCE...\n");
    return 2;
  }
  const char* output = argv[first];
  try {
    std::map<int, Topic> topics;
    for (int i = first + 1; i < argc; ++i) ReadSource(argv[i], topics);
    if (topics.empty()) throw Failure{output, "no topics in the sources"};
    const int entries = limits.indexEntries > 0 ? limits.indexEntries : topics.rbegin()->first + 1;
    std::string file(static_cast<size_t>(entries) * 6, '\0');
    for (const auto& [number, topic] : topics) {
      if (topic.sharedWith >= 0) continue;
      if (topic.pages.empty()) throw Failure{topic.where, "topic has no text"};
      const std::string text = Compose(topic);
      if (text.size() > 0xFFFF) throw Failure{topic.where, "topic longer than 65535 bytes"};
      Put32(file, static_cast<size_t>(number) * 6, static_cast<uint32_t>(file.size()));
      Put16(file, static_cast<size_t>(number) * 6 + 4, static_cast<uint32_t>(text.size()));
      file += text;
    }
    for (const auto& [number, topic] : topics) {
      if (topic.sharedWith < 0) continue;
      const size_t from = static_cast<size_t>(topic.sharedWith) * 6;
      file.replace(static_cast<size_t>(number) * 6, 6, file, from, 6);
    }
    const std::string temp = std::string(output) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
      if (!out.flush()) throw Failure{temp, "cannot be written"};
    }
    if (std::rename(temp.c_str(), output) != 0) throw Failure{output, "cannot be replaced"};
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s: error: %s\n", f.where.c_str(), f.what.c_str());
    return 1;
  }
  return 0;
}
