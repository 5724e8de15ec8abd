// The name-entry dialog and the edit control's limits.
#include "ui/dialog_name_entry.h"

#include "dialog_fixture.h"

namespace {

using A = DLGACTION;

// Adds nothing to DialogTest but a suite name. The EditLimits tests further down use plain TEST,
// since they drive the dialog directly and never go through host.
class NameEntryTest : public DialogTest {};

TEST_F(NameEntryTest, KeepsTheFirstThreeOfFourTypedCharacters) {
  std::string name = "aaa";
  // Four double-byte characters are typed. The limit counts characters, not bytes, so the three
  // that stay take six bytes.
  host.QueueDialog({A::Type(IDC_NAME_EDIT, kA + kI + kU + kE), A::Key(VK_RETURN)});
  cNameEntryDialog dlg(&name, 0);
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_EQ(name, "\x82\xa0\x82\xa2\x82\xa4");
}

TEST_F(NameEntryTest, AFourthCharacterIsRefusedWithTextAndCaretKept) {
  std::string name;
  cNameEntryDialog dlg(&name, 0);
  dlg.Open();
  dlg.Type(IDC_NAME_EDIT, "AB");
  dlg.EditKey(IDC_NAME_EDIT, VK_LEFT);  // caret between A and B
  dlg.Type(IDC_NAME_EDIT, kA);
  dlg.Type(IDC_NAME_EDIT, "C");
  const DLGITEM* edit = dlg.GetDlgItem(IDC_NAME_EDIT);
  EXPECT_EQ(edit->strText, "A" + kA + "B");
  // Selection offsets count bytes: the caret stood at 1, after A, and the double-byte character
  // moved it by two to 3. The refused C must not move it.
  EXPECT_EQ(edit->nSelStart, 3);
  EXPECT_EQ(edit->nSelEnd, 3);
}

TEST_F(NameEntryTest, ALongerNameOpensCutToThreeAllSelected) {
  std::string name = "ABCDE";
  cNameEntryDialog dlg(&name, 0);
  dlg.Open();
  const DLGITEM* edit = dlg.GetDlgItem(IDC_NAME_EDIT);
  EXPECT_EQ(edit->strText, "ABC");
  EXPECT_EQ(edit->nSelStart, 0);
  // Start 0 and end 3 span the whole cut text, which is why the Z typed next replaces all of it.
  EXPECT_EQ(edit->nSelEnd, 3);
  EXPECT_EQ(dlg.Focus(), IDC_NAME_EDIT);
  // Typing replaces the selection.
  dlg.Type(IDC_NAME_EDIT, "Z");
  EXPECT_EQ(edit->strText, "Z");
}

TEST_F(NameEntryTest, CloseAndEscapeLeaveTheNameUnchanged) {
  std::string name = "abc";
  host.QueueDialog({A::Type(IDC_NAME_EDIT, "xy"), A::Key(VK_ESCAPE), A::Close()});
  cNameEntryDialog dlg(&name, 0);
  EXPECT_EQ(dlg.DoModal(0), 0);
  // The typed xy stays in the control; with a result of 0 the bound string must still hold its old
  // text.
  EXPECT_EQ(name, "abc");
}

TEST_F(NameEntryTest, WithNothingBoundOkChangesNothing) {
  host.QueueDialog({A::Type(IDC_NAME_EDIT, "xyz"), A::Press(IDC_NAME_OK)});
  // With no string bound, OK still ends the dialog with 1; there is just nowhere to copy the text.
  cNameEntryDialog dlg(nullptr, 1);
  EXPECT_EQ(dlg.DoModal(0), 1);
  cNameEntryDialog open(nullptr, 1);
  open.Open();
  EXPECT_EQ(open.GetDlgItem(IDC_NAME_EDIT)->strText, "");
  EXPECT_EQ(open.GetDlgItem(IDC_NAME_LABEL)->strText, "     Name");
}

TEST(NameEntryTarget, OptionScreenElsePlayScene) {
  std::string option, stage;
  EXPECT_EQ(NameEntryTarget(5, &option, &stage), &option);
  EXPECT_EQ(NameEntryTarget(6, &option, &stage), &stage);
  // Screen 0 takes the same branch as 6, so a null stage pointer comes back as it is. The dialog
  // accepts such a null, as the test above shows.
  EXPECT_EQ(NameEntryTarget(0, &option, nullptr), nullptr);
}

// A dialog with one multi-line edit, for the limits that the name entry does not reach.
const DLGDEF kEditDef = {1, "", true, 100, 100, true, {{10, DLGKIND::Edit, "", 0, 0, 50, 50, DLGS_TABSTOP}}};

class EditDialog : public cDialog {
 public:
  // The capacity comes last here so that it can be left out, but third in EDITBINDING; keep the
  // two orders apart when adding a parameter.
  EditDialog(std::string* s, int lineLimit, int lines, int charMode, int capacity = 0)
      : cDialog(kEditDef), m_Edit(EDITBINDING{10, s, capacity, lineLimit, lines, charMode != 0}) {}
  void OnInitDialog() override {
    cDialog::OnInitDialog();
    m_Edit.Bind(this);
    AddControl(&m_Edit);
  }
  const std::string& Text() { return GetDlgItem(10)->strText; }

 private:
  cEditControl m_Edit;
};

TEST(EditLimits, TypedTextOnAFullLineFlowsIntoTheNext) {
  struct Case {
    const char* name;
    int lineLimit, lines, charMode;
    std::string typed;
    std::string expected;
  } cases[] = {
      {"overflow wraps", 3, 3, 0, "ABCDEFG", "ABC\r\nDEF\r\nG"},
      {"too many lines refused", 2, 2, 0, "ABCDEF", "AB\r\nCD"},
      {"pairs count one in character mode", 2, 2, 1, kA + kI + kU, kA + kI + "\r\n" + kU},
      {"pairs count two in byte mode", 3, 2, 0, kA + kI, kA + "\r\n" + kI},
  };
  // The line break does not count towards the limit. With two lines of two, ABCDEF keeps AB and
  // CD, and only E and F are dropped. In byte mode with a limit of 3, the second pair would make
  // four bytes, so it moves whole to the next line and leaves one byte unused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s;
    EditDialog dlg(&s, c.lineLimit, c.lines, c.charMode);
    dlg.Open();
    dlg.Type(10, c.typed);
    EXPECT_EQ(dlg.Text(), c.expected);
  }
}

TEST(EditLimits, BackspaceJoiningOntoAFullLineIsRefused) {
  std::string s = "AB\r\nC";
  EditDialog dlg(&s, 2, 3, 0);
  dlg.Open();
  DLGITEM* edit = dlg.GetDlgItem(10);
  // A, B, CR and LF take offsets 0 to 3. Removing the break would give ABC, three characters on a
  // line of two, so the key must change nothing.
  edit->nSelStart = edit->nSelEnd = 4;  // start of the second line
  dlg.EditKey(10, VK_BACK);
  EXPECT_EQ(dlg.Text(), "AB\r\nC");
  // Here the joined line is AC, which just fits, and one Backspace takes out both bytes of the
  // break.
  s = "A\r\nC";
  EditDialog roomy(&s, 2, 3, 0);
  roomy.Open();
  roomy.GetDlgItem(10)->nSelStart = roomy.GetDlgItem(10)->nSelEnd = 3;
  roomy.EditKey(10, VK_BACK);
  EXPECT_EQ(roomy.Text(), "AC");
}

TEST(EditLimits, BindingCutsExtraLinesAndCapacityBoundsTheCopyBack) {
  std::string s = "A\r\nB\r\nC";
  EditDialog dlg(&s, 5, 2, 0);
  dlg.Open();
  EXPECT_EQ(dlg.Text(), "A\r\nB");

  // A text that ends inside a double-byte character: the lone lead byte pairs with what follows it,
  // as the bytes read in code page 932, and the count goes on from there.
  std::string broken = "A\x82";
  EditDialog lone(&broken, 3, 1, 1);
  lone.Open();
  // Moves the caret behind the lone lead byte, so that the typed text follows it. A, the pair of
  // 82 and B, and C make three characters, so D is refused.
  lone.EditKey(10, VK_END);
  lone.Type(10, "BCD");
  EXPECT_EQ(lone.Text(),
            "A\x82"
            "BC");

  std::string t = "ABCDEFGH";
  EditDialog small(&t, 100, 1, 0, 5);
  small.Open();
  // UpdateData copies the control's text back to t. A capacity of 5 lets four bytes through, one
  // less than its value; the line limit of 100 plays no part.
  small.UpdateData();
  EXPECT_EQ(t, "ABCD");
}

}  // namespace
