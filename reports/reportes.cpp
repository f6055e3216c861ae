#include "reports/reportes.h"
