// SPDX-License-Identifier: MIT
// The screen's record of its words: what wipes, moves and cuts them, and
// how they are put in reading order; and zdoran-headless's --text, which
// writes that order at the end of a run.
#include "device/screen_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/common/headless_run.h"
#include "file_text.h"

namespace zdoran {
namespace {

// A text of the bitmap font at size 1, as the graphics device records it.
DrawnText Bitmap(int x, int y, std::string text) {
  const int width = 8 * static_cast<int>(text.size());
  return {x, y, width, 8, 8, 8, false, std::move(text)};
}

void Write(ScreenWords& words, int column, int row, std::string_view text, CellSource source = CellSource::Written) {
  for (char ch : text) words.Put(column++, row, static_cast<std::uint8_t>(ch), 7, source);
}

TEST(ScreenWordsOrder, RowsByOverlapThenLeftToRight) {
  ScreenWords words;
  words.Drew(Bitmap(460, 210, "3.142"));
  words.Drew(Bitmap(310, 210, "A kor terulete:"));
  // Three pixels of overlap with the row below are not one row.
  words.Drew(Bitmap(250, 205, "r"));
  // A stroked title, taller than the value beside it.
  words.Drew({100, 300, 120, 18, 0, 8, false, "Nagy:"});
  words.Drew(Bitmap(230, 305, "1.000"));
  // A vertical text crosses every row and reads as a line of its own.
  words.Drew({395, 100, 18, 300, 0, 8, true, "**Z**"});
  // Blanks around a text are not part of it.
  words.Drew(Bitmap(0, 400, "  x  "));
  EXPECT_EQ(ReadingOrderText(words), "**Z**\nr\nA kor terulete: 3.142\nNagy: 1.000\nx\n");
}

TEST(ScreenWordsOrder, ConsoleRowsJoinThePicturesTextsAndEchoCanBeLeftOut) {
  ScreenWords words;
  words.Drew(Bitmap(92, 2, "Adatmez\x94"));
  Write(words, 1, 1, "12", CellSource::Echoed);
  Write(words, 3, 2, "Runtime error!");
  EXPECT_EQ(ReadingOrderText(words), "12 Adatmezö\nRuntime error!\n");
  EXPECT_EQ(ReadingOrderRows(words, false),
            (std::vector<std::vector<std::string>>{{"Adatmez\x94"}, {"Runtime error!"}}));
}

TEST(ScreenWordsWipes, ClearingScrollingAndCellsPaintedOver) {
  ScreenWords words;
  words.Drew(Bitmap(340, 100, "Kerem"));
  words.Drew(Bitmap(0, 4, "top"));
  words.Drew(Bitmap(320, 460, "9:KILEPES..."));
  words.Drew(Bitmap(700, 10, "off the screen"));
  Write(words, 1, 25, "last row");

  // The text window moves up a row with what is drawn in it; the top row
  // and the rows below the window stay out of it.
  words.ScrollTextWindow();
  EXPECT_EQ(ReadingOrderText(words), "Kerem\nlast row\n9:KILEPES...\n");
  EXPECT_EQ(words.Texts().front().y, 84);

  // A console cell painted over a text takes the glyph whose middle it covers.
  words.Put(44, 6, 'Z', 7, CellSource::Written);  // x 344 to 351: the middle of "K" is 344
  EXPECT_EQ(ReadingOrderText(words), "Z erem\nlast row\n9:KILEPES...\n");

  // ClrScr blanks the text window, and the picture's texts under it.
  words.WipeTextWindow();
  EXPECT_EQ(ReadingOrderText(words), "9:KILEPES...\n");
  words.WipeAll();
  EXPECT_EQ(ReadingOrderText(words), "");
}

TEST(HeadlessText, WrittenAtTheEndAndPartOfTheClashCheck) {
  const std::filesystem::path dir = std::filesystem::path(ZDORAN_BINARY_DIR) / "screen_words_test";
  std::filesystem::create_directories(dir);
  const std::string text = (dir / "t.txt").string();

  RunRequest request;
  request.keys = std::get<KeyScript>(ReadKeyScript("<Enter>2\n1<Enter>\n"));
  request.outputs.text = text;
  const RunEnd end = RunHeadless(std::move(request));
  EXPECT_EQ(end.status, kKeysUsedUpStatus);
  const std::string written = testing::ReadFile(text);
  for (const char* line : {"\nKerem r erteket: 1.000\n", "\nA kor terulete: 3.142\n", "\nA kor kerulete: 6.283\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;

  // A text that cannot be written is reported as every output is.
  RunRequest lost;
  lost.keys = std::get<KeyScript>(ReadKeyScript("<Enter>"));
  const std::string unwritable = (dir / "no such folder" / "t.txt").string();
  lost.outputs.text = unwritable;
  const RunEnd failed = RunHeadless(std::move(lost));
  EXPECT_EQ(failed.status, kOutputFailedStatus);
  ASSERT_EQ(failed.messages.size(), 2u);
  EXPECT_EQ(failed.messages[1].rfind("cannot create the text " + unwritable, 0), 0u) << failed.messages[1];

  RunOutputs outputs;
  outputs.trace = text;
  outputs.text = (dir / "." / "t.txt").string();
  EXPECT_EQ(FindOutputClash(outputs, std::nullopt), "--trace " + text + " and --text " + *outputs.text + " are the same file");
  outputs.trace = "-";
  outputs.text = "-";
  EXPECT_EQ(FindOutputClash(outputs, std::nullopt), "");
}

}  // namespace
}  // namespace zdoran
