#pragma once

#if defined(VXTOOLKIT_BUILDING)
#define VXTOOLKIT_EXPORT __attribute__((visibility("default")))
#else
#define VXTOOLKIT_EXPORT
#endif
