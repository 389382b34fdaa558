// The version this program was built as: the source tree's `git describe` at build time
// (the project's version before it when the tree has no tag), or the project's version
// where the build had no git.
#pragma once

const char* ScorchpadVersion();
