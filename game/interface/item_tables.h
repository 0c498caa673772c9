#pragma once

// Interface pictures and their sprites; item icons.
void LoadInterfaceImages();
void LoadItemImages();
