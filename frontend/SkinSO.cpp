/*
 * Takes a skin's id from its asset name, dropping one leading zero: "07_X" gives "7".
 */
#include "frontend/SkinSO.h"

std::string SkinSO::IdFromAssetName(const std::string& assetName) {
    if (assetName.empty()) return "";
    if (assetName[0] == '0') return assetName.size() > 1 ? assetName.substr(1, 1) : "";
    return assetName.substr(0, 2);
}
