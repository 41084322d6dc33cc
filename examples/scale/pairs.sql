-- The one-step counts of a table observations(sequence, time, state), as
-- lagfit --counts reads them: a header from,to,count and one row a pair.
-- A transition is counted from each observation to the one at the next
-- time of the same sequence; a time with no row is a missing value, and
-- nothing is counted across it. Window functions run where the rows lie in
-- a cluster's SQL engine; the database sends back at most 80 x 80 rows.
--   sqlite3 -csv -header log.db < pairs.sql > pairs.csv
WITH steps AS (
  SELECT state, time,
         LEAD(state) OVER next AS next_state,
         LEAD(time) OVER next AS next_time
  FROM observations
  WINDOW next AS (PARTITION BY sequence ORDER BY time)
)
SELECT state AS "from", next_state AS "to", COUNT(*) AS "count"
FROM steps
WHERE next_time = time + 1
GROUP BY state, next_state
ORDER BY state, next_state;
