#pragma once
namespace vz {
class ScreenRegistry;
// Stunning equipment check, confiscation records and packaging material traceability.
void registerFoodsafetyScreens(ScreenRegistry &registry);
} // namespace vz
