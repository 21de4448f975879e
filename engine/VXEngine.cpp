// Engine library anchor.
namespace vx { int engineLibraryAnchor() { return 0; } }
