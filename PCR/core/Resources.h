#pragma once
// The images are compiled into the static library; this registers them.
// Call once from main() and from tests that show icons.
void initPcrResources();
