#pragma once

#include "core/runs/notice.h"
