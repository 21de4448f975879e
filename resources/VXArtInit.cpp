// Anchor translation unit of the resource library; Qt's generated resource
// objects are linked through the target's object libraries.
namespace vx { int artLibraryAnchor() { return 0; } }
