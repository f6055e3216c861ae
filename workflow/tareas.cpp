#include "workflow/tareas.h"
