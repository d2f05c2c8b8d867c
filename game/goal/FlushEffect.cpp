/*
 * Registers the component; its timing and its check on the character are inherited.
 */
#include "game/goal/FlushEffect.h"

RAGSWING_REGISTER_COMPONENT(FlushEffect)
