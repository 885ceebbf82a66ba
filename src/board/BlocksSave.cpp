// Saving the board of the game in progress into the player's store. The
// stored text is exactly the board JSON form, so Blocks::FromJson reads it
// back.
#include "board/Blocks.h"
#include "profile/ManagerLocalData.h"
#include "profile/StoreKeys.h"

namespace gemglide {

void Blocks::SaveBlocksData() { ManagerLocalData::SetStringData(StoreKey::BlocksData, ToJson(GetBlocksData())); }

}  // namespace gemglide
