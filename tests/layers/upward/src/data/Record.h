#pragma once

// Upward: a record must not know the session.
#include "core/Session.h"
// Qt is for the event-loop adapters and the application only.
#include <QString>
