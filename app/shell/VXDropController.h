#pragma once

// The editor's drop controller as the shell sees it. Until the editor's
// header exists, a small stand-in with the same interface is used.

#if __has_include("app/editor/VXImageDropViewController.h")
#include "app/editor/VXImageDropViewController.h"
#else
#define PICTAVO_DROP_CONTROLLER_STAND_IN 1
#include "app/shell/VXImageDropViewControllerStandIn.h"
#endif
