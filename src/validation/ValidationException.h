#pragma once

#include "platform/Exception.h"

// A failed check whose message the user reads: catchers show it unchanged and do not log it.
QUORVANE_EXCEPTION_TYPE(ValidationException, Exception);
