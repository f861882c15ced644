/*
 * Instantiates the JSON reading of the two search records.
 */
#include "data/records/Search.h"

#include "data/json/RecordRead.h"

ZR_INSTANTIATE_FROM_JSON(zr::SearchRecords::Searches);
ZR_INSTANTIATE_FROM_JSON(zr::SearchRecords::Filters);
