/*
 * Checks the display helpers for price changes: arrows and change types from signs, number
 * formatting, and label updates that return an optional text and colour. Then checks the Korean
 * dialog captions, and that TMyMessageDlg boxes and dialogs reach the service installed with
 * SetDialogService.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Utils.MessageDlg.h"

using namespace vantora;

TEST(ChangeTexts, ArrowsAndChangeTypes) {
  EXPECT_EQ(SignArrowText(0.5), "▲");
  EXPECT_EQ(SignArrowText(-0.01), "▼");
  EXPECT_EQ(SignArrowText(0.0), "");
  EXPECT_EQ(SignArrowText(3), "▲");
  EXPECT_EQ(SignArrowText(int64_t{-3}), "▼");
  EXPECT_EQ(ChangeTypeArrowText(ctFall), "▼");
  EXPECT_EQ(ChangeTypeArrowText(ctRise), "▲");
  EXPECT_EQ(ChangeTypeArrowText(ctFlat), "");
  EXPECT_EQ(ChangeTypeArrowText(7), "");
  // The change type is that of the second value against the first, so 100 then 90 is a fall.
  EXPECT_EQ(CompareChange(100, 90), ctFall);
  EXPECT_EQ(CompareChange(90, 100), ctRise);
  EXPECT_EQ(CompareChange(90, 90), ctFlat);
  EXPECT_EQ(ChangeTypeOf(-2), ctFall);
  EXPECT_EQ(ChangeTypeOf(0), ctFlat);
}

TEST(ChangeTexts, FormatChangeNumber) {
  struct Case {
    int Decimals;
    bool BlankZero, Plus;
    double Value;
    const char* Suffix;
    const char* Want;
  } cases[] = {
      {2, true, true, 1234.5, "%", "+1,234.50%"},   {-1, true, true, 0, "%", ""},
      {-1, false, true, 0, "%", "0.00%"},           {0, false, true, -1234567.4, "", "-1,234,567"},
      {-1, false, false, 12.3456, "원", "12.35원"}, {1, false, true, 0.04, "", "+0.0"},
  };
  // Decimals of -1 gives two digits, so 12.3456 becomes 12.35. The sign comes from the value, so
  // 0.04 at one digit prints "+0.0", and a blanked zero prints nothing.
  for (const auto& c : cases)
    EXPECT_EQ(FormatChangeNumber(c.Decimals, c.BlankZero, c.Plus, c.Value, c.Suffix), c.Want)
        << c.Value;
}

TEST(ChangeTexts, ChangeLabelUpdate) {
  // The whole new text is compared with "0": an arrow keeps it from being blanked.
  auto u = ChangeLabelUpdate("", ctRise, "0", true, true, true);
  EXPECT_EQ(u.Text, "▲0");
  EXPECT_EQ(u.Color, clRed);
  // Without an arrow the new text is exactly "0" and is blanked, with colour black.
  u = ChangeLabelUpdate("x", ctFlat, "0", true, true, false);
  EXPECT_EQ(u.Text, "");
  EXPECT_EQ(u.Color, clBlack);
  // The fall arrow makes "▼5", equal to the current text, so only the colour is returned.
  u = ChangeLabelUpdate("▼5", ctFall, "5", false, true, true);
  EXPECT_FALSE(u.Text);  // unchanged text is not set again
  EXPECT_EQ(u.Color, clBlue);
  u = ChangeLabelUpdate("", 9, "5", false, true, true);
  EXPECT_FALSE(u.Color);  // unknown types leave the colour
  EXPECT_EQ(u.Text, "5");

  // A zero value blanks the text and colours it black; otherwise the colour is the second or third
  // argument, chosen by sign.
  u = SignLabelUpdate(0, clRed, clBlue);
  EXPECT_EQ(u.Text, "");
  EXPECT_EQ(u.Color, clBlack);
  EXPECT_EQ(SignLabelUpdate(2, 0x123, 0x456).Color, 0x123u);
  EXPECT_EQ(SignLabelUpdate(-1, 0x123, 0x456).Color, 0x456u);
}

TEST(DialogTexts, KoreanReplacements) {
  // The accelerator ampersand is ignored when matching; text with no replacement gives no value.
  EXPECT_EQ(KoreanDialogText("&Yes"), "예");
  EXPECT_EQ(KoreanDialogText("N&o to All"), "모두 취소");
  EXPECT_EQ(KoreanDialogText("Yes to &All"), "모두 선책");
  EXPECT_EQ(KoreanDialogText("No help available"), "도움말 없음");
  EXPECT_FALSE(KoreanDialogText("Save"));
  EXPECT_EQ(DialogTypeCaption(TMsgDlgType::mtConfirmation), "확인");
  EXPECT_EQ(DialogTypeCaption(TMsgDlgType::mtCustom), "");
  EXPECT_EQ(DialogButtonCaption(TMsgDlgBtn::mbNo), "아니오");
  EXPECT_EQ(DialogButtonCaption(TMsgDlgBtn::mbAbort), "취소");
}

class MessageDlgService : public test::TVantoraTest {};

TEST_F(MessageDlgService, BoxesGoThroughTheInstalledService) {
  auto rec = std::make_shared<test::TRecordingDialogService>();
  rec->Answer = ID::YES;
  SetDialogService(rec);
  // MessageBox returns the recorder's answer and passes its type word through unchanged.
  EXPECT_EQ(TMyMessageDlg::MessageBox("text", "cap", MB::YESNO | MB::ICONQUESTION), ID::YES);
  TMyMessageDlg::MessageDlg("t1", "c1", 2147483647u);
  TMyMessageDlg::MessageDlg("t2", "c2", MB::ICONWARNING, 500u);
  TMyMessageDlg::MessageDlg("t3", TMsgDlgType::mtWarning,
                            Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo), 0, TMsgDlgBtn::mbNo);
  TMyMessageDlg::ShowMessage("t4", "c4");
  ASSERT_EQ(rec->Calls.size(), 5u);
  EXPECT_EQ(rec->Calls[0].Type, MB::YESNO | MB::ICONQUESTION);
  EXPECT_EQ(rec->Calls[1].Kind, "MessageBoxTimeout");
  // Each timed call reaches the service as MessageBoxTimeout with its milliseconds; the type words
  // seen there are pinned as exact values.
  EXPECT_EQ(rec->Calls[1].Type, 0x11040u);
  EXPECT_EQ(rec->Calls[1].Milliseconds, 2147483647u);
  EXPECT_EQ(rec->Calls[2].Type, 0x11030u);
  EXPECT_EQ(rec->Calls[3].Kind, "MessageDlg");
  EXPECT_EQ(rec->Calls[4].Kind, "ShowMessage");
  EXPECT_EQ(rec->Calls[4].Caption, "c4");
}
