#pragma once

#include "shell/WhenModal.h"

// The summaries' tests call it unqualified.
using qeltest::WhenModal;
