#include "byproducts/byproducts_screens.h"
#include "byproducts/byproduct_document_screen.h"
#include "byproducts/byproduct_statistics_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerByproductsScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<ByproductDocumentScreen>(ByproductDocument);
    registry.add<ByproductStatisticsScreen>(ByproductStatistics);
    // The main window's own by-product weights window shows the same statistics.
    registry.add<ByproductStatisticsScreen>(ByproductWeights);
}

} // namespace vz
