/*
 * Passes the owner to the platform's bevel and adds no behaviour of its own.
 */
#include "control/koBevel.h"

TkoBevel::TkoBevel(TComponent* AOwner) : TBevel(AOwner) {}
