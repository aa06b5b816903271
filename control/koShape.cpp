/*
 * Passes the owner to the platform's shape and adds no behaviour of its own.
 */
#include "control/koShape.h"

TkoShape::TkoShape(TComponent* AOwner) : TShape(AOwner) {}
