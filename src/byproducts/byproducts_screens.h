#pragma once
namespace vz {
class ScreenRegistry;
// The by-product commercial document and the by-product statistics.
void registerByproductsScreens(ScreenRegistry &registry);
} // namespace vz
