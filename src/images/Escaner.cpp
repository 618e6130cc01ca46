#include "Escaner.h"

Escaner::~Escaner() = default;
