/*
 * Registers Blood as a component; its behaviour is inline or inherited from Effect.
 */
#include "game/goal/Blood.h"

RAGSWING_REGISTER_COMPONENT(Blood)
