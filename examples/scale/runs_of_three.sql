-- The runs of three of the same table, for the order test of lagfit's
-- Markov check: a header from,via,to,count, three observations at
-- consecutive times of one sequence.
--   sqlite3 -csv -header log.db < runs_of_three.sql > runs.csv
WITH steps AS (
  SELECT state, time,
         LEAD(state, 1) OVER next AS via_state,
         LEAD(time, 1) OVER next AS via_time,
         LEAD(state, 2) OVER next AS to_state,
         LEAD(time, 2) OVER next AS to_time
  FROM observations
  WINDOW next AS (PARTITION BY sequence ORDER BY time)
)
SELECT state AS "from", via_state AS "via", to_state AS "to", COUNT(*) AS "count"
FROM steps
WHERE via_time = time + 1 AND to_time = time + 2
GROUP BY state, via_state, to_state
ORDER BY state, via_state, to_state;
