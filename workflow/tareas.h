/// Processing tasks: the received copies and the analysts they are assigned to.
#pragma once

namespace q9::workflow {}
