/*
 * Registers the component; its one method, the return to the pool, is inline.
 */
#include "game/goal/Fire.h"

RAGSWING_REGISTER_COMPONENT(Fire)
