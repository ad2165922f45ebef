// Placeholder until the rasteriser lands: enough for the build to link.
#include "device/graphics.h"

namespace zdoran {
GraphicsDevice::GraphicsDevice(Screen& screen, TextConsole& console, Host& host, CallTrace* trace)
    : screen_(screen), console_(console), host_(host), trace_(trace) {}
void GraphicsDevice::InitGraph(std::int16_t&, std::int16_t&, std::string_view) {}
void GraphicsDevice::ClearDevice() {}
void GraphicsDevice::SetBkColor(std::uint8_t) {}
void GraphicsDevice::SetColor(std::uint8_t) {}
void GraphicsDevice::Line(int, int, int, int) {}
void GraphicsDevice::Circle(int, int, int) {}
void GraphicsDevice::Arc(int, int, int, int, int) {}
void GraphicsDevice::Ellipse(int, int, int, int, int, int) {}
void GraphicsDevice::Bar3D(int, int, int, int, int, bool) {}
void GraphicsDevice::SetTextStyle(int, int, int) {}
void GraphicsDevice::OutTextXY(int, int, std::string_view) {}
void GraphicsDevice::RequireGraphics() {}
}  // namespace zdoran
