// Lib 2 of the general package: a car record for every index up to the last traffic
// model. The player cars have 4 to 6 gears by row (the bike of class 0 with 4), the police
// cars 6 and heavier, the traffic cars 4 and heavier still; the other indices hold a plain
// five-gear car so that every index reads.
#include "DemoCars.h"
#include "DemoStep.h"
#include "GeneralContent.h"
#include "content/CarRecord.h"

namespace {

std::vector<content::CarRecord> DemoCarRecords() {
  std::vector<content::CarRecord> records(demo::kDemoCarRecords, content::SampleCarRecord(5, 2, 1300));
  for (int row = 0; row < demo::kDemoBaseCars; ++row) {
    const bool bike = row == demo::kDemoBikeRow;
    const uint8_t cls = bike ? 0 : (row < 10 ? 1 : 2);
    content::CarRecord r = content::SampleCarRecord(bike ? 4 : 4 + row % 3, cls, bike ? 280 : 1100 + 20 * row);
    if (bike) r.mesh = content::BoxMesh(40, 90, 110, 100);
    // A little spread between the cars: faster top gears on the later rows.
    r.gears.back().topSpeedKmh = static_cast<uint16_t>(r.gears.back().topSpeedKmh + 2 * row);
    records[demo::kDemoFirstCarModel + row] = r;
  }
  for (int record : demo::kDemoPoliceRecords) records[record] = content::SampleCarRecord(6, 2, 1700);
  for (int t = 0; t < demo::kDemoTrafficRecords; ++t) {
    content::CarRecord r = content::SampleCarRecord(4, t == 2 ? 3 : 2, 1500 + 500 * t);
    r.mesh = content::BoxMesh(100, 100 + 20 * t, 160 + 40 * t, 150 + 40 * t);
    records[demo::kDemoFirstTrafficRecord + t] = r;
  }
  return records;
}

}  // namespace

KV_DEMO_STEP(47, "car records") {
  (void)ctx;
  demo::GeneralContent().libs[2] = content::WriteCarLib(DemoCarRecords());
  return !demo::GeneralContent().libs[2].empty();
}
