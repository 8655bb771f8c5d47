

tok
nmts
kv