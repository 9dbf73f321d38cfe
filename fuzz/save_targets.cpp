// The save file targets.data: load, save, load, save gives identical bytes.
#include "fuzz/FuzzCommon.h"
#include "fuzz/SaveRoundTrip.h"
#include "game/save/SaveFields.h"

VL_FUZZ_SAVE_ROUND_TRIP(FindablesFromJson)
