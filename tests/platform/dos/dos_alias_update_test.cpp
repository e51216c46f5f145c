// A listing brought up to date after each create or delete gives every name
// the alias a fresh reading of the directory would give it.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>

#include "platform/dos/dos_internal.h"
#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using dos::detail::DirTable;

void ExpectSameTable(const DirTable& kept, const std::set<std::string>& names, int step) {
  const DirTable fresh = dos::detail::BuildTable({names.begin(), names.end()});
  ASSERT_EQ(kept.entries.size(), fresh.entries.size()) << "step " << step;
  for (size_t i = 0; i < fresh.entries.size(); ++i) {
    ASSERT_EQ(kept.entries[i].host, fresh.entries[i].host) << "step " << step;
    ASSERT_EQ(kept.entries[i].alias, fresh.entries[i].alias)
        << "step " << step << ", " << fresh.entries[i].host;
  }
  ASSERT_EQ(kept.salts, fresh.salts) << "step " << step;
  ASSERT_EQ(kept.byAlias, fresh.byAlias) << "step " << step;
  ASSERT_EQ(kept.byUpper, fresh.byUpper) << "step " << step;
}

TEST(DosAliasUpdate, InsertsAndRemovesMatchAFreshListing) {
  // Names built to collide: many long names of one prefix and extension
  // (their hashes meet and take salts), case variants of one name, names
  // that are valid DOS names but not their own alias, a device name, and
  // host names spelling the generated aliases of other names.
  std::vector<std::string> pool;
  for (int i = 0; i < 400; ++i) pool.push_back("longname" + std::to_string(i) + ".txt");
  for (const char* n : {"readme.txt", "README.TXT", "ReadMe.txt", "readme.TXT", "x$y.txt",
                        "X$Y.TXT", "con.txt", "plain", "PLAIN", ".hidden", "a b"})
    pool.push_back(n);
  const DirTable all = dos::detail::BuildTable(pool);
  int salted = 0;
  for (size_t i = 0; i < all.entries.size(); ++i) {
    if (all.salts[i] == dos::detail::kOwnAlias || all.salts[i] == 0) continue;
    ++salted;
    pool.push_back(dos::detail::LowerAscii(all.entries[i].alias));
  }
  ASSERT_GT(salted, 0) << "the pool must hold hash collisions";
  pool.push_back(dos::detail::LowerAscii(all.entries[0].alias));

  std::mt19937 random(20261214);
  std::set<std::string> names;
  DirTable kept;
  // Grow to most of the pool, then churn and shrink.
  for (int step = 0; step < 1500; ++step) {
    const std::string& name = pool[random() % pool.size()];
    const bool growing = step < 700;
    if (names.count(name) != 0) {
      if (growing && random() % 4 != 0) continue;
      ASSERT_TRUE(dos::detail::TableRemove(kept, name));
      ASSERT_FALSE(dos::detail::TableRemove(kept, name));
      names.erase(name);
    } else {
      if (!growing && random() % 4 != 0) continue;
      ASSERT_TRUE(dos::detail::TableInsert(kept, name));
      ASSERT_FALSE(dos::detail::TableInsert(kept, name));
      names.insert(name);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameTable(kept, names, step));
  }
}

TEST_F(DosTest, ChangesThroughTheDosCallsKeepTheListingExact) {
  // Many creates, renames, deletes and directories in one directory in
  // quick succession, each followed by a lookup through the kept listing.
  for (int i = 0; i < 60; ++i) {
    dos::Handle h;
    ASSERT_EQ(dos::Create("C:\\F" + std::to_string(i) + ".TXT", 0, h), 0);
    ASSERT_EQ(dos::Close(h), 0);
    ASSERT_TRUE(dos::Exists("C:\\F" + std::to_string(i) + ".TXT"));
  }
  ASSERT_EQ(dos::MakeDirectory("C:\\SUB"), 0);
  ASSERT_EQ(dos::Rename("C:\\F1.TXT", "C:\\SUB\\MOVED.TXT"), 0);
  ASSERT_EQ(dos::Rename("C:\\F2.TXT", "C:\\G2.TXT"), 0);
  ASSERT_EQ(dos::Delete("C:\\F3.TXT"), 0);
  // A host name created behind the program's back, then one more change
  // by the program in the same directory.
  std::ofstream(c + "/outside.txt") << "x";
  ASSERT_EQ(dos::Delete("C:\\F4.TXT"), 0);
  ASSERT_FALSE(dos::Exists("C:\\F1.TXT"));
  ASSERT_TRUE(dos::Exists("C:\\SUB\\MOVED.TXT"));
  ASSERT_TRUE(dos::Exists("C:\\G2.TXT"));
  ASSERT_FALSE(dos::Exists("C:\\F3.TXT"));

  std::vector<std::string> onDisk;
  for (auto& e : fs::directory_iterator(c)) onDisk.push_back(e.path().filename().string());
  // Once the directory's stamp is old the listing is read again, so the
  // outside file shows up at the latest then. The stamp is set back rather
  // than waited out.
  struct timespec past[2];
  clock_gettime(CLOCK_REALTIME, &past[0]);
  past[0].tv_sec -= 10;
  past[1] = past[0];
  ASSERT_EQ(utimensat(AT_FDCWD, c.c_str(), past, 0), 0);
  std::vector<dos::AliasEntry> table;
  ASSERT_EQ(dos::DirectoryAliases(c, table), 0);
  const std::vector<dos::AliasEntry> fresh = dos::ComputeAliases(onDisk);
  ASSERT_EQ(table.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_EQ(table[i].host, fresh[i].host);
    EXPECT_EQ(table[i].alias, fresh[i].alias);
  }
  EXPECT_TRUE(dos::Exists("C:\\OUTSIDE.TXT"));
}

}  // namespace
}  // namespace dostest
