#include "byproducts/byproducts_screens.h"
#include "byproducts/byproduct_document_screen.h"
#include "byproducts/byproduct_statistics_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerByproductsScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<byproducts::ByproductDocumentScreen>(ByproductDocument);
    registry.add<byproducts::ByproductStatisticsScreen>(ByproductStatistics);
    // The main window's own by-product weights window shows the same statistics.
    registry.add<byproducts::ByproductStatisticsScreen>(ByproductWeights);
}

} // namespace vz
