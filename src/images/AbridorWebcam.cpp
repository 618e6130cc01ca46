/*
 * Defines the webcam opener interface's virtual destructor out of line.
 */
#include "AbridorWebcam.h"

AbridorWebcam::~AbridorWebcam() = default;
