#include "copies/modelo_ejemplares.h"
