// SPDX-License-Identifier: MIT
// The display's sizes: the 640x480 picture and the 80x25 text screen of
// 8x16 cells over it.
#pragma once

namespace zdoran {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

}  // namespace zdoran
