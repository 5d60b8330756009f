-- A history database of schema version 1, as the first version of the
-- program left it: three runs (the last one's document damaged) and their
-- per-test figures.
PRAGMA user_version = 1;
CREATE TABLE runs ( id INTEGER PRIMARY KEY AUTOINCREMENT, finished_at INTEGER NOT NULL, host TEXT NOT NULL, sections TEXT NOT NULL, multi_threaded INTEGER NOT NULL, long_test INTEGER NOT NULL, overall REAL, integer_mark REAL, fpu_mark REAL, disk_mark REAL, video_mark REAL, document TEXT NOT NULL);
CREATE TABLE run_tests ( run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE, section TEXT NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL, rate REAL, score REAL, PRIMARY KEY (run_id, section, position));
INSERT INTO runs VALUES (1, 1766000000, 'bench-box', 'disk', 0, 0, NULL, NULL, NULL, 146.25, NULL,
  '{"format":"quobrix-result","version":1,"settings":{"sections":"disk","multi_threaded":false,"long_test":false},"warnings":["this machine runs under a hypervisor"],"cpu":null,"disk":[{"drive":"/","average_megabytes_per_second":5.0,"score":146.25}],"video":null,"log":[]}');
INSERT INTO runs VALUES (2, 1766086400, 'bench-box', 'cpu', 1, 1, 353402.5, 21026.25, 752254.75, NULL, NULL,
  '{"format":"quobrix-result","version":1,"settings":{"sections":"cpu","multi_threaded":true,"long_test":true},"warnings":[],"cpu":{"tests":[{"index":3,"name":"Linpack","rate":28268154.0,"score":3734234.5}],"marks":{"overall":353402.5,"integer":21026.25,"fpu":752254.75}},"disk":null,"video":null,"log":[]}');
INSERT INTO runs VALUES (5, 1766172800, 'bench-box', 'disk', 0, 0, NULL, NULL, NULL, 150.0, NULL, '{"format":"quobrix-result", trunc');
INSERT INTO run_tests VALUES (1, 'disk', 0, '/', 5.0, 146.25);
INSERT INTO run_tests VALUES (2, 'cpu', 3, 'Linpack', 28268154.0, 3734234.5);
INSERT INTO run_tests VALUES (5, 'disk', 0, '/', 5.1, 150.0);
-- Runs 3 and 4 were deleted: the next new run is 6.
