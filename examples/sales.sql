-- A small sales database for the report example: customers and their orders.
CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, city VARCHAR(40));
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers (id),
  amount REAL NOT NULL
);
INSERT INTO customers VALUES (1, 'Ada Lovelace', 'London'), (2, 'Bartholomew Roberts', 'Cardiff'),
  (3, 'Chiara Ferri', 'Milano'), (4, 'Zoë Åström', 'Göteborg');
INSERT INTO orders VALUES (101, 1, 250.00), (102, 1, 99.50), (103, 2, 120.75), (104, 3, 80.00),
  (105, 3, 410.20), (106, 4, 150.00), (107, 1, 1200.00);
