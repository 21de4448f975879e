#pragma once

// The editor's drop controller, as the shell uses it.

#include "app/editor/VXImageDropViewController.h"
