// libFuzzer target: the save record as read from the disk or the cloud copy, and the dates the
// game reads with it. A record that reads must write back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/DateText.h"
#include "core/SaveData.h"

namespace {

void Read(const std::string& text) {
    auto record = SaveData::FromJson(text);
    if (!record) return;
    auto again = SaveData::FromJson(record->ToJson());
    if (!again || !(*again == *record)) std::abort();
    (void)ParseLongDate(record->lastDate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Read(text);            // the file
    Read(AsciiOnly(text));  // the cloud copy, as it comes back
    (void)ParseLongDate(text);
    (void)ParseHttpDate(text);
    return 0;
}
