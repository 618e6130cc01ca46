/*
 * Gives the abstract reader interface its out-of-line virtual destructor.
 */
#include "LectorHuellas.h"

LectorHuellas::~LectorHuellas() = default;
