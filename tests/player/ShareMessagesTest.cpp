/*
 * Checks ShowMsg's message box for each kind through a hook that records each request and answers
 * IDOK, so no window appears: kinds 1 to 3 each give one box with its own caption and flags, and
 * the others give none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/Dialogs.h"
#include "player/Share.h"

namespace {

TEST(Share, MessageKindGivesCaptionAndIcon) {
  std::vector<TMessageBoxRequest> shown;
  SetMessageBoxHook([&](const TMessageBoxRequest& r) {
    shown.push_back(r);
    return IDOK;
  });
  struct Case {
    int kind;
    bool box;
    const char* caption;
    unsigned flags;
  };
  const Case cases[] = {
      {0, false, "", 0},
      {1, true, "Error", MB_OK | 0x10},
      {2, true, "Warning", MB_OK | 0x30},
      {3, true, "Information", MB_OK | 0x40},
      {4, false, "", 0},
      {-1, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    shown.clear();
    ShowMsg(c.kind, "text");
    ASSERT_EQ(shown.size(), c.box ? 1u : 0u);
    if (!c.box) continue;
    EXPECT_EQ(shown[0].Text, "text");
    EXPECT_EQ(shown[0].Caption, c.caption);
    EXPECT_EQ(shown[0].Flags, c.flags);
  }
  // Removes the hook, whose lambda holds a reference to this test's local vector.
  SetMessageBoxHook(nullptr);
}

}  // namespace
