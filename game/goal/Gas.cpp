/*
 * Registers the component; it overrides only the return to the pool.
 */
#include "game/goal/Gas.h"

RAGSWING_REGISTER_COMPONENT(Gas)
