// Mouse targeting.
#include "game/interface/targeting.h"

int SelectedTarget = 0;
int TargetingBlocked = 0;
