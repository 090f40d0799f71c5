#include "common/Translate.h"
