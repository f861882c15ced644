/*
 * Instantiates the JSON readers for progress statements, the history answer and answered
 * questions.
 */
#include "data/records/MainSavedData.h"

#include "data/json/RecordRead.h"
#include "data/records/QuestionData.h"

ZR_INSTANTIATE_FROM_JSON(zr::MainSavedData::Root);
ZR_INSTANTIATE_FROM_JSON(zr::MainSavedData::RootBase);
ZR_INSTANTIATE_FROM_JSON(zr::QuestionData);
