/// List reports: a list of rows written as an HTML page or a CSV file.
#pragma once

namespace q9::reports {}
