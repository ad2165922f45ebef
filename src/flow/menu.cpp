// SPDX-License-Identifier: MIT
#include "flow/menu.h"

#include <string_view>

#include "device/cp437.h"
#include "device/machine.h"

namespace zdoran {

MenuState Menu;

namespace {

constexpr MenuEntry kMenuEntries[] = {
    {'1', "Trapez"_cp437, "Trapéz", "Trapéz"},
    {'2', "Kor"_cp437, "Kör", "Kör"},
    {'3', "Korcikk"_cp437, "Körcikk", "Körcikk"},
    {'4', "Korszelet"_cp437, "Körszelet", "Körszelet"},
    {'5', "Ellipszis"_cp437, "Ellipszis", "Ellipszis"},
    {'6', "Forgáskúp"_cp437, "Forgáskúp", "Forgáskúp"},
    {'7', "Gömb"_cp437, "Gömb", "Gömb"},
    {'8', "Henger"_cp437, "Henger", "Henger"},
    {'9', "KILEPES..."_cp437, "Kilépés", "Búcsú"},
};

}  // namespace

std::span<const MenuEntry> MenuEntries() { return kMenuEntries; }

void ShowMainMenu() {
  NameScreen(ShownScreen::Menu);
  ClrScr();
  Menu.GraphDriver = 0;
  InitGraph(Menu.GraphDriver, Menu.GraphMode, "");
  ClearDevice();
  SetBkColor(4);
  Bar3D(200, 100, 400, 400, 20, true);
  SetColor(8);
  OutTextXY(266, 150, "Z-DORAN"_cp437);
  for (Menu.MenuRow = 1; Menu.MenuRow <= 9; ++Menu.MenuRow) {
    const char number_text[1] = {static_cast<char>('0' + Menu.MenuRow)};
    OutTextXY(210, 180 + 20 * Menu.MenuRow, std::string_view(number_text, 1));
  }
  int y = 200;
  for (const MenuEntry& entry : kMenuEntries) {
    OutTextXY(240, y, entry.text);
    y += 20;
  }
  SetTextStyle(1, 2, 3);
  OutTextXY(395, 100, "*********Z-DORAN*********"_cp437);
  SetTextStyle(0, 0, 1);
}

}  // namespace zdoran
