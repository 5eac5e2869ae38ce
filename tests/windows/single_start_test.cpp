// The name one splash per settings folder is held by: one per folder,
// whatever the spelling of its path, and a name Windows takes.
#include "platform/win32/single_start.h"

#include <gtest/gtest.h>

#include <string>

namespace splashlaunch {
namespace {

TEST(SingleStartName, OneForEachFolder) {
  struct Case {
    const wchar_t* path;
    const wchar_t* other;
    bool same;
  };
  const Case cases[] = {
      {L"C:\\Apps\\start content", L"c:\\APPS\\START CONTENT", true},
      {L"C:\\Apps\\start content", L"C:/Apps/start content/", true},
      {L"C:\\\u00c4pfel\\start content", L"C:\\\u00e4pfel\\start content", true},
      {L"C:\\Apps\\start content", L"C:\\Apps\\setup content", false},
      {L"C:\\Apps\\start content", L"D:\\Apps\\start content", false},
      {L"\\\\server\\share\\start content", L"C:\\share\\start content", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path) + L" | " + c.other));
    EXPECT_EQ(single_start_name(c.path) == single_start_name(c.other), c.same);
  }
}

TEST(SingleStartName, IsALocalNameWithoutFurtherBackslashes) {
  // A path longer than an object's name may be.
  const std::wstring path = L"C:\\" + std::wstring(400, L'a') + L"\\start content";
  const std::wstring name = single_start_name(path);
  ASSERT_EQ(name.rfind(L"Local\\", 0), 0u);
  EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos);
  EXPECT_LT(name.size(), static_cast<std::size_t>(MAX_PATH));
}

}  // namespace
}  // namespace splashlaunch
