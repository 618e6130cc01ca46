/*
 * Defines the camera interface's virtual destructor, with no other code.
 */
#include "Camara.h"

Camara::~Camara() = default;
