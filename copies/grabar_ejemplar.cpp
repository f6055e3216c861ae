#include "copies/grabar_ejemplar.h"
