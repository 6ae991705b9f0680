#include "TableModel.h"
