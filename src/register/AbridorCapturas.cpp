/*
 * Gives the capture-opener interface its single out-of-line virtual destructor.
 */
#include "AbridorCapturas.h"

AbridorCapturas::~AbridorCapturas() = default;
